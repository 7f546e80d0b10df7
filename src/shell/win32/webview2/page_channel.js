// Gives the document the keyed channel the invoke transport takes: WebView2 has no script world
// apart from the page's, so the channel is made here, in the page's, from the function that
// holds the key. Answers of the request channel settle in the document that asked.
(function (makeChannel) {
  'use strict';
  const waiting = new Map();
  let lastToken = 0;
  const channel = makeChannel('0', (token, kind, id, value) => {
    const settle = waiting.get(token);
    waiting.delete(token);
    if (!settle) return;
    if (kind === 'failed') return settle('failed', 0, value);
    if (kind !== 'json') return settle('answer', id, value);
    let parsed;
    try {
      parsed = JSON.parse(value);
    } catch (_) {
      return settle('failed', 0, "the answer's body could not be read");
    }
    settle('answer', id, parsed);
  });
  Object.defineProperty(window, '__BRIDGE_KEYED_CHANNEL__', {
    value: Object.freeze({
      request(path, contentType, body, headers, callback, error, settle) {
        const token = ++lastToken;
        waiting.set(token, settle);
        channel.request(token, path, contentType, body, headers, callback, error);
      },
      // True once sent, as every channel answers.
      post(text) {
        window.chrome.webview.postMessage(channel.keyed(text));
        return true;
      },
    }),
    // The invoke transport takes it before any page script runs and removes it.
    configurable: true,
  });
})
