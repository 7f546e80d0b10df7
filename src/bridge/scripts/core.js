const osName = __TEMPLATE_os_name__;
const protocolScheme = __TEMPLATE_protocol_scheme__;
const internals = window.__BRIDGE_INTERNALS__;

function uid() {
  return window.crypto.getRandomValues(new Uint32Array(1))[0];
}

function convertFileSrc(filePath, protocol = 'asset') {
  const path = encodeURIComponent(filePath);
  return osName === 'windows' || osName === 'android'
    ? `${protocolScheme}://${protocol}.localhost/${path}`
    : `${protocol}://localhost/${path}`;
}

const callbacks = new Map();

// Random ids, drawn again while the one drawn is taken: with thousands of calls in flight a
// clash comes within a long session, and it would leave a call without its answer.
function transformCallback(callback, once) {
  let id = uid();
  while (callbacks.has(id)) id = uid();
  callbacks.set(id, (value) => {
    if (once) callbacks.delete(id);
    return callback ? callback(value) : undefined;
  });
  return id;
}

function unregisterCallback(id) {
  callbacks.delete(id);
}

function runCallback(id, value) {
  const callback = callbacks.get(id);
  if (callback) {
    callback(value);
  } else {
    console.warn(
      `Bridge: no callback with id ${id}. This can happen when the page was reloaded while the host was still running an asynchronous operation.`,
    );
  }
}

Object.defineProperty(internals, 'convertFileSrc', { value: convertFileSrc });
Object.defineProperty(internals, 'transformCallback', { value: transformCallback });
Object.defineProperty(internals, 'unregisterCallback', { value: unregisterCallback });
Object.defineProperty(internals, 'runCallback', { value: runCallback });
Object.defineProperty(internals, 'callbacks', { value: callbacks });

// Calls made before `ipc` exists wait here; one poll drains them once it appears.
const pendingActions = [];
let polling = false;

function whenIpcReady(action) {
  if (Object.prototype.hasOwnProperty.call(internals, 'ipc')) {
    action();
    return;
  }
  pendingActions.push(action);
  if (polling) return;
  polling = true;
  const timer = setInterval(() => {
    if (!Object.prototype.hasOwnProperty.call(internals, 'ipc')) return;
    clearInterval(timer);
    for (const pending of pendingActions.splice(0)) pending();
  }, 50);
}

function invoke(cmd, payload = {}, options) {
  return new Promise((resolve, reject) => {
    const callback = transformCallback((value) => {
      resolve(value);
      unregisterCallback(error);
    }, true);
    const error = transformCallback((value) => {
      reject(value);
      unregisterCallback(callback);
    }, true);
    whenIpcReady(() => internals.ipc({ cmd, callback, error, payload, options }));
  });
}

Object.defineProperty(internals, 'invoke', { value: invoke });
