Object.defineProperty(window, '__BRIDGE_EVENT_INTERNALS__', {
  value: {
    // The listener entry stays in the registry; only its callback goes.
    unregisterListener: (event, eventId) => {
      const listeners = (window.__internal_unstable_listeners_object_id__ || {})[event];
      if (listeners) window.__BRIDGE_INTERNALS__.unregisterCallback(listeners[eventId].handlerId);
    },
  },
});
