// Runs the event bus's scripts in a fake page and prints what the page saw as JSON:
//   node event_page.js <file with a JSON array of scripts>
// Each script also runs once in a page without a delivery function, which must not throw.
'use strict';
const fs = require('fs');
const vm = require('vm');

const scripts = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const deliveries = [];
const page = vm.createContext({});
vm.runInContext('window = globalThis;', page);
Object.defineProperty(page, '__internal_unstable_listeners_function_id__', {
  value: (eventData, ids) => deliveries.push({ event: eventData.event, payload: eventData.payload, ids }),
});
const bare = vm.createContext({});
vm.runInContext('window = globalThis;', bare);
for (const script of scripts) {
  vm.runInContext(script, page);
  vm.runInContext(script, bare);
}

function member(holder, key) {
  const d = Object.getOwnPropertyDescriptor(holder, key);
  return { redefinable: d.configurable, nullPrototype: Object.getPrototypeOf(d.value) === null, value: d.value };
}
const registry = member(page, '__internal_unstable_listeners_object_id__');
const events = {};
for (const name of Object.getOwnPropertyNames(registry.value)) {
  const event = member(registry.value, name);
  const ids = {};
  for (const id of Object.getOwnPropertyNames(event.value)) {
    const listener = member(event.value, id);
    ids[id] = { redefinable: listener.redefinable, value: listener.value };
  }
  events[name] = { redefinable: event.redefinable, nullPrototype: event.nullPrototype, ids };
}
process.stdout.write(
  JSON.stringify({
    registry: { redefinable: registry.redefinable, nullPrototype: registry.nullPrototype, events },
    deliveries,
  }),
);
