(function () {
  Object.defineProperty(window, 'isBridged', { value: true });
  // A second run in the same document (or a page that got there first) keeps the existing object.
  if (!window.__BRIDGE_INTERNALS__) {
    const internals = {};
    Object.defineProperty(internals, 'plugins', { value: {} });
    Object.defineProperty(window, '__BRIDGE_INTERNALS__', { value: internals });
  }
})();
