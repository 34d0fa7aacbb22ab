import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Category } from '../../domain/types';
import { businessData, product } from '../../test/records';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { CategoriesPage } from './CategoriesPage';

const rings: Category = { local_id: 'c1', name: 'Rings', active: true, sort_order: 0 };
const bags: Category = { local_id: 'c2', name: 'Bags', active: false, sort_order: 1 };

test('lists categories with counts and state', () => {
  renderWithStallwise(<CategoriesPage />, {
    value: { data: businessData({ categories: [bags, rings], products: [product({ category: 'rings' })] }) },
  });
  const rows = screen.getAllByText(/ · /).map((node) => node.textContent);
  expect(rows).toEqual(['1 product · Active', '0 products · Hidden']);
});

test('add: clears the input on success, shows the refusal otherwise', async () => {
  const user = userEvent.setup();
  const saveCategory = vi.fn(async () => undefined);
  renderWithStallwise(<CategoriesPage />, { value: { saveCategory } });
  expect(screen.getByText('No categories yet')).toBeInTheDocument();
  const input = screen.getByPlaceholderText('e.g. Accessories');
  await user.type(input, ' Rings {Enter}');
  expect(saveCategory).toHaveBeenCalledWith({ name: ' Rings ' });
  expect(input).toHaveValue('');
  saveCategory.mockRejectedValueOnce(new Error('Enter a category name.'));
  await user.type(input, '   ');
  await user.click(screen.getByRole('button', { name: 'Add category' }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Enter a category name.');
  expect(input).toHaveValue('   ');
});

test('rename stays open on a refusal; hide inverts the flag; delete asks first', async () => {
  const user = userEvent.setup();
  const saveCategory = vi.fn(async () => undefined);
  const deleteCategory = vi.fn(async () => undefined);
  renderWithStallwise(<CategoriesPage />, { value: { data: businessData({ categories: [rings] }), saveCategory, deleteCategory } });

  await user.click(screen.getByRole('button', { name: 'Edit Rings' }));
  const input = screen.getByRole('textbox', { name: 'Category name' });
  expect(input).toHaveFocus();
  await user.clear(input);
  saveCategory.mockRejectedValueOnce(new Error('Enter a category name.'));
  await user.click(screen.getByRole('button', { name: 'Save' }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Enter a category name.');
  expect(saveCategory).toHaveBeenLastCalledWith({ local_id: 'c1', name: '' });
  await user.type(screen.getByRole('textbox', { name: 'Category name' }), 'Band rings');
  await user.click(screen.getByRole('button', { name: 'Save' }));
  expect(saveCategory).toHaveBeenLastCalledWith({ local_id: 'c1', name: 'Band rings' });
  expect(screen.queryByRole('textbox', { name: 'Category name' })).toBeNull();
  expect(screen.queryByRole('alert')).toBeNull();

  await user.click(screen.getByRole('button', { name: 'Hide Rings' }));
  expect(saveCategory).toHaveBeenLastCalledWith({ ...rings, active: false });

  const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false);
  await user.click(screen.getByRole('button', { name: 'Delete Rings' }));
  expect(confirm).toHaveBeenCalledWith('Delete Rings?');
  expect(deleteCategory).not.toHaveBeenCalled();
  confirm.mockReturnValueOnce(true);
  deleteCategory.mockRejectedValueOnce(new Error('Move products out of this category before deleting it.'));
  await user.click(within(screen.getByText('Rings').closest('.category-row') as HTMLElement).getByTitle('Delete'));
  expect(deleteCategory).toHaveBeenCalledWith('c1');
  expect(await screen.findByRole('alert')).toHaveTextContent('Move products out of this category before deleting it.');
  confirm.mockRestore();
});

test.each([
  ['a command\'s refusal', '{"code":"cache_write_failed","message":"Read-only file system (os error 30)","status":null}', 'Read-only file system (os error 30)'],
  ['nothing readable', undefined, 'Could not save this category.'],
])('a failed add with %s shows its words', async (_name, failure, text) => {
  const user = userEvent.setup();
  const saveCategory = vi.fn(() => Promise.reject(failure));
  renderWithStallwise(<CategoriesPage />, { value: { saveCategory } });
  await user.type(screen.getByPlaceholderText('e.g. Accessories'), 'Rings{Enter}');
  expect(await screen.findByRole('alert')).toHaveTextContent(text);
});
