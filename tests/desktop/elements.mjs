// What a person does to an element, through WebDriver's element commands:
// the driver scrolls the element into view and the app receives real mouse
// and key events through its window, one key at a time, as typing does. No
// value is set by script, so the page meets each event the moment it arrives,
// whatever else it is doing (a sync run's answer, a render).
//
// `send(method, route, body)` is one WebDriver request within the session.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export function elementCommands(send) {
  const find = async (selector) => {
    const found = await send('POST', '/element', { using: 'css selector', value: selector });
    return found[ELEMENT];
  };
  return {
    // Types `text` into the element (focused by a click first); WebDriver's
    // key codes (e.g. '\uE009' for Control) may stand in it.
    type: async (selector, text) => send('POST', `/element/${await find(selector)}/value`, { text }),
    click: async (selector) => send('POST', `/element/${await find(selector)}/click`, {}),
  };
}
