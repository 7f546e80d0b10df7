const osName = __TEMPLATE_os_name__;

const clickableTags = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const clickableRoles = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

function isClickable(element) {
  if (clickableTags.has(element.tagName)) return true;
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') return true;
  const tabindex = element.getAttribute('tabindex');
  if (tabindex !== null && tabindex !== '-1') return true;
  return clickableRoles.has(element.getAttribute('role'));
}

// `path` is the composed event path: the target first, then its ancestors.
function isDragRegion(path) {
  for (let index = 0; index < path.length; index++) {
    const element = path[index];
    if (!(element instanceof HTMLElement)) continue;
    const region = element.getAttribute('data-bridge-drag-region');
    if (region === null) {
      if (isClickable(element)) return false;
      continue;
    }
    if (region === 'false') return false;
    if (region === 'deep') return true;
    if (region === '' || region === 'true') return index === 0;
  }
  return false;
}

// macOS maximizes on the release of the second click, and only if the pointer stayed put.
let secondPress = null;

document.addEventListener('mousedown', (event) => {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
  if (!isDragRegion(event.composedPath())) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (event.detail === 1) {
    window.__BRIDGE_INTERNALS__.invoke('plugin:window|start_dragging');
  } else if (osName === 'macos') {
    secondPress = { x: event.clientX, y: event.clientY };
  } else {
    window.__BRIDGE_INTERNALS__.invoke('plugin:window|internal_toggle_maximize');
  }
});

if (osName === 'macos') {
  document.addEventListener('mouseup', (event) => {
    const press = secondPress;
    secondPress = null;
    if (event.button === 0 && event.detail === 2 && press && press.x === event.clientX && press.y === event.clientY) {
      window.__BRIDGE_INTERNALS__.invoke('plugin:window|internal_toggle_maximize');
    }
  });
}
