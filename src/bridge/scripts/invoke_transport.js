(function () {
  // Closure constants only: no function the page can print contains the key, and no object holds it.
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;

  // Taken before any page script runs. The key is only ever handed to these originals and to
  // the frozen `ipc`: a page that replaces fetch, Headers, JSON.stringify or a prototype's
  // members (toJSON, getters on Object.prototype, Symbol.hasInstance) would otherwise be
  // called with the key in reach.
  const apply = Reflect.apply;
  const nativeFetch = window.fetch;
  const NativeHeaders = window.Headers;
  const forEachHeader = NativeHeaders.prototype.forEach;
  const sliceText = String.prototype.slice;

  // Per document: once the custom protocol failed, every later message takes the message channel.
  let customProtocolFailed = false;

  // Android cannot read request bodies; channel data still needs the request transport for its bytes.
  function usesRequestTransport(cmd) {
    return !customProtocolFailed && (osName !== 'android' || cmd === fetchChannelDataCommand);
  }

  function sendOverMessageChannel(message) {
    const { cmd, callback, error, payload, options } = message;
    const { data } = processIpcMessage({
      cmd,
      callback,
      error,
      payload,
      options: { ...options, customProtocolIpcBlocked: customProtocolFailed },
    });
    // The key joins the JSON text only after the page-reachable conversion has run; Z85 needs
    // no escaping inside a JSON string.
    const text = `${data}`;
    window.ipc.postMessage(`${apply(sliceText, text, [0, -1])},"__BRIDGE_INVOKE_KEY__":"${invokeKey}"}`);
  }

  function readAnswer(response, callback, error) {
    const id = response.headers.get('Bridge-Response') === 'ok' ? callback : error;
    const contentType = (response.headers.get('content-type') || '').split(',')[0];
    const body =
      contentType === 'application/json'
        ? response.json()
        : contentType === 'text/plain'
          ? response.text()
          : response.arrayBuffer();
    return body.then((value) => ({ id, value }));
  }

  // A record without a prototype: fetch reads it without running any page code. Header names
  // are lower case, so the bridge's four replace same-named option headers.
  function requestHeaders(options, contentType, callback, error) {
    const headers = { __proto__: null };
    const given = new NativeHeaders((options && options.headers) || {});
    apply(forEachHeader, given, [(value, name) => (headers[name] = value)]);
    headers['content-type'] = contentType;
    headers['bridge-callback'] = `${callback}`;
    headers['bridge-error'] = `${error}`;
    headers['bridge-invoke-key'] = invokeKey;
    return headers;
  }

  function sendOverRequest(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    const internals = window.__BRIDGE_INTERNALS__;
    const headers = requestHeaders(options, contentType, callback, error);
    const init = { __proto__: null, method: 'POST', body: data, headers };
    apply(nativeFetch, window, [internals.convertFileSrc(cmd, 'ipc'), init])
      .then((response) => readAnswer(response, callback, error))
      .then(
        // Kept out of the fall-back: a throwing callback must not send the command again.
        ({ id, value }) => internals.runCallback(id, value),
        (reason) => {
          console.warn(
            'Bridge: the custom protocol IPC failed; falling back to the message channel (window.ipc.postMessage).',
            reason,
          );
          customProtocolFailed = true;
          sendOverMessageChannel(message);
        },
      );
  }

  Object.defineProperty(window.__BRIDGE_INTERNALS__, 'postMessage', {
    value: (message) => {
      if (usesRequestTransport(message.cmd)) {
        sendOverRequest(message);
      } else {
        sendOverMessageChannel(message);
      }
    },
  });
})();
