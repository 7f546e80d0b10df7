(function () {
  if (window.__internal_unstable_listeners_object_id__ === undefined) {
    Object.defineProperty(window, '__internal_unstable_listeners_object_id__', { value: Object.create(null) });
  }
  const listeners = window.__internal_unstable_listeners_object_id__;
  const event = __TEMPLATE_event__;
  if (listeners[event] === undefined) {
    Object.defineProperty(listeners, event, { value: Object.create(null) });
  }
  Object.defineProperty(listeners[event], __RAW_id__, {
    value: { target: __TEMPLATE_target__, handlerId: __RAW_handler__ },
    configurable: true,
  });
})();
