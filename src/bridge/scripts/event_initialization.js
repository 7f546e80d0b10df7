Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
  value: (eventData, ids) => {
    const registry = window.__internal_unstable_listeners_object_id__;
    const listeners =
      registry && Object.prototype.hasOwnProperty.call(registry, eventData.event) ? registry[eventData.event] : [];
    for (const id of ids) {
      const listener = listeners[id];
      if (listener) {
        eventData.id = id;
        window.__BRIDGE_INTERNALS__.runCallback(listener.handlerId, eventData);
      }
    }
  },
});
