// The screens' actions as a person takes them: typed with real key events
// and clicked, never set or submitted by script. Each first checks on the
// screen that the action ran and fails at once, saying so, when it did not,
// so that a test waiting afterwards on the cache or the cloud never mistakes
// a missed click for a lost change.

// Within this the screen answers an action it took (the cloud is not asked).
const ON_SCREEN_MS = 10_000;

const field = (selector) => `document.querySelector(${JSON.stringify(selector)})`;

// Types the email and password into the sign-in form as soon as it shows and
// clicks "Sign in"; returns once the form is busy signing in or gone.
export async function signIn(app, email, password) {
  await app.waitFor(`return !!${field('.login-form input[type=email]')}`, {
    failure: 'the sign-in screen did not show',
  });
  await app.type('.login-form input[type=email]', email);
  await app.type('.login-form input[type=password]', password);
  await app.click('.login-form .login-submit');
  await app.waitFor(`return !${field('.login-form')} || ${field('.login-submit')}.disabled`, {
    timeoutMs: ON_SCREEN_MS,
    failure: `clicking "Sign in" as ${email} did not start signing in`,
  });
}

// Adds a category on the Categories screen (already showing, or loading);
// returns once the field is cleared and the name is listed.
export async function addCategory(app, name) {
  const input = 'form.category-add input';
  await app.waitFor(`return !!${field(input)}`, { timeoutMs: 60_000, failure: 'the Categories screen did not show' });
  await app.type(input, name);
  await app.click('form.category-add button[type=submit]');
  await app.waitFor(
    `const [name] = arguments;
     return ${field(input)}.value === '' &&
       [...document.querySelectorAll('.category-copy strong')].some((el) => el.textContent === name);`,
    { timeoutMs: ON_SCREEN_MS, args: [name.trim()], failure: `"Add category" did not add ${JSON.stringify(name.trim())}` },
  );
}

// Opens the account menu and clicks its "Sign out"; the button must be
// there and enabled.
export async function clickSignOut(app) {
  const signOut = '.account-dropdown button:not([disabled])';
  if (!(await app.execute(`return !!${field('.account-dropdown')}`))) await app.click('.account-pill');
  await app.waitFor(`return !!${field(signOut)}`, { timeoutMs: ON_SCREEN_MS, failure: 'the account menu shows no "Sign out"' });
  await app.click(signOut);
}
