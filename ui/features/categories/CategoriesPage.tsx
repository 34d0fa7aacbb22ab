import { useMemo, useState, type FormEvent } from 'react';
import { Check, Pencil, Plus, Power, Tag, Trash2, X } from 'lucide-react';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { ErrorNotice } from '../../components/ErrorNotice';
import { PageHeader } from '../../components/PageHeader';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import { failureMessage } from '../../lib/failureMessage';
import type { Category } from '../../domain/types';
import { productCountFor, productCountText, sortCategories } from './categoryList';

export function CategoriesPage() {
  const { data } = useStallwiseState('data');
  const { saveCategory, deleteCategory } = useStallwiseActions();
  const [newName, setNewName] = useState('');
  const [renaming, setRenaming] = useState<string | null>(null);
  const [renameText, setRenameText] = useState('');
  const [error, setError] = useState('');
  const [adding, setAdding] = useState(false);
  const categories = useMemo(() => sortCategories(data.categories), [data.categories]);

  const onAdd = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    setError('');
    setAdding(true);
    try {
      await saveCategory({ name: newName });
      setNewName('');
    } catch (failure) {
      setError(failureMessage(failure, 'Could not save this category.'));
    } finally {
      setAdding(false);
    }
  };

  const onRename = async (category: Category) => {
    setError('');
    try {
      await saveCategory({ local_id: category.local_id, name: renameText });
      setRenaming(null);
    } catch (failure) {
      setError(failureMessage(failure, 'Could not update this category.'));
    }
  };

  const onDelete = async (category: Category) => {
    if (!window.confirm(`Delete ${category.name}?`)) return;
    setError('');
    try {
      await deleteCategory(category.local_id);
    } catch (failure) {
      setError(failureMessage(failure, 'Could not delete this category.'));
    }
  };

  return (
    <>
      <PageHeader title="Categories" description="Organize the product categories shared with your Stallwise cloud data." />
      <section className="panel category-manager">
        <form className="category-add" onSubmit={(event) => void onAdd(event)}>
          <label>
            New category
            <input
              type="text"
              required
              placeholder="e.g. Accessories"
              value={newName}
              onChange={(event) => setNewName(event.target.value)}
            />
          </label>
          <Button type="submit" loading={adding}>
            <Plus /> Add category
          </Button>
        </form>
        <ErrorNotice message={error} />
        {categories.length === 0 ? (
          <EmptyState icon={<Tag />} title="No categories yet" message="Add a category to keep your product catalog organized." />
        ) : (
          <div className="category-list">
            {categories.map((category) => {
              const editing = renaming === category.local_id;
              return (
                <div
                  key={category.local_id}
                  className={category.active === false ? 'category-row category-row--inactive' : 'category-row'}
                >
                  <span className="category-icon">
                    <Tag />
                  </span>
                  {editing ? (
                    <input
                      className="category-edit-input"
                      aria-label="Category name"
                      autoFocus
                      value={renameText}
                      onChange={(event) => setRenameText(event.target.value)}
                    />
                  ) : (
                    <div className="category-copy">
                      <strong>{category.name}</strong>
                      <small>
                        {productCountText(productCountFor(category.name, data.products))} ·{' '}
                        {category.active === false ? 'Hidden' : 'Active'}
                      </small>
                    </div>
                  )}
                  <div className="category-actions">
                    {editing ? (
                      <>
                        <button type="button" title="Save" aria-label="Save" onClick={() => void onRename(category)}>
                          <Check />
                        </button>
                        <button type="button" title="Cancel" aria-label="Cancel" onClick={() => setRenaming(null)}>
                          <X />
                        </button>
                      </>
                    ) : (
                      <>
                        <button
                          type="button"
                          title="Edit"
                          aria-label={`Edit ${category.name}`}
                          onClick={() => {
                            setRenaming(category.local_id);
                            setRenameText(category.name);
                          }}
                        >
                          <Pencil />
                        </button>
                        <button
                          type="button"
                          title={category.active === false ? 'Show' : 'Hide'}
                          aria-label={`${category.active === false ? 'Show' : 'Hide'} ${category.name}`}
                          onClick={() => void saveCategory({ ...category, active: category.active === false }).catch(() => undefined)}
                        >
                          <Power />
                        </button>
                        <button
                          type="button"
                          className="danger"
                          title="Delete"
                          aria-label={`Delete ${category.name}`}
                          onClick={() => void onDelete(category)}
                        >
                          <Trash2 />
                        </button>
                      </>
                    )}
                  </div>
                </div>
              );
            })}
          </div>
        )}
      </section>
    </>
  );
}
