const pattern = window.__BRIDGE_INTERNALS__.__BRIDGE_PATTERN__.pattern;
const isolationOrigin = __TEMPLATE_isolation_origin__;

Object.defineProperty(window.__BRIDGE_INTERNALS__, 'ipc', {
  value: Object.freeze((message) => {
    if (pattern === 'brownfield') {
      window.__BRIDGE_INTERNALS__.postMessage(message);
      return;
    }
    // Other patterns route through an isolation frame, which this program never creates.
    console.error(`Bridge: pattern "${pattern}" needs an isolation frame at "${isolationOrigin}"; message dropped.`);
  }),
});
