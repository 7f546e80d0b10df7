function deepFreeze(object) {
  for (const name of Object.getOwnPropertyNames(object)) {
    const value = object[name];
    if (typeof value === 'object' && value !== null) deepFreeze(value);
  }
  return Object.freeze(object);
}

Object.defineProperty(window.__BRIDGE_INTERNALS__, '__BRIDGE_PATTERN__', { value: deepFreeze(__TEMPLATE_pattern__) });
