// Runs in a script world of its own in every document, where page scripts cannot reach
// anything: the only place the invoke key is ever held in a web view. The web view host calls
// the function below once per document with the document's id and a function that takes the
// answers back to it.
(function (documentId, answered) {
  'use strict';
  const invokeKey = __RAW_invoke_key__;
  // Where the host serves the ipc scheme; the command name is the path.
  const ipcBase = __RAW_ipc_base__;

  function readAnswer(response, callback, error) {
    const id = response.headers.get('Bridge-Response') === 'ok' ? callback : error;
    const contentType = (response.headers.get('content-type') || '').split(',')[0];
    const kind = contentType === 'application/json' ? 'json' : contentType === 'text/plain' ? 'text' : 'bytes';
    const body = kind === 'bytes' ? response.arrayBuffer() : response.text();
    return body.then((value) => ({ id, kind, value }));
  }

  return Object.freeze({
    // `optionHeaders` is JSON text of [name, value] pairs the page's own Headers accepted; the
    // bridge's five headers replace same-named ones.
    // `path` is the command name, percent-encoded.
    request(token, path, contentType, body, optionHeaders, callback, error) {
      const bridgeHeaders = {
        'Content-Type': contentType,
        'Bridge-Callback': `${callback}`,
        'Bridge-Error': `${error}`,
        'Bridge-Invoke-Key': invokeKey,
        'Bridge-Document': documentId,
      };
      // Most calls bring no headers of their own; they skip building a Headers object here.
      let headers = bridgeHeaders;
      if (optionHeaders !== '[]') {
        headers = new Headers(JSON.parse(optionHeaders));
        for (const name in bridgeHeaders) headers.set(name, bridgeHeaders[name]);
      }
      fetch(ipcBase + path, { method: 'POST', body, headers })
        .then((response) => readAnswer(response, callback, error))
        .then(
          ({ id, kind, value }) => answered(token, kind, id, value),
          (reason) => answered(token, 'failed', 0, `${reason}`),
        );
    },
    // The page's message text is a JSON object; the key joins it as its last member. Z85 needs
    // no escaping inside a JSON string.
    keyed(text) {
      return `${text.slice(0, -1)},"__BRIDGE_INVOKE_KEY__":"${invokeKey}"}`;
    },
  });
});
