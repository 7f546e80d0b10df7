(function () {
  // Closure constants only: no function the page can print contains the key, and no object holds it.
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;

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
      __BRIDGE_INVOKE_KEY__: invokeKey,
    });
    window.ipc.postMessage(data);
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

  function sendOverRequest(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    const headers = new Headers((options && options.headers) || {});
    headers.set('Content-Type', contentType);
    headers.set('Bridge-Callback', callback);
    headers.set('Bridge-Error', error);
    headers.set('Bridge-Invoke-Key', invokeKey);
    const internals = window.__BRIDGE_INTERNALS__;
    fetch(internals.convertFileSrc(cmd, 'ipc'), { method: 'POST', body: data, headers })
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
