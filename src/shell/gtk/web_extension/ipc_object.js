(function (post, request, keyedPost) {
  Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: (s) => post(s) }) });
  // Configurable: the invoke transport takes it before any page script runs and removes it.
  Object.defineProperty(window, '__BRIDGE_KEYED_CHANNEL__', {
    value: Object.freeze({ request, post: keyedPost }),
    configurable: true,
  });
});
