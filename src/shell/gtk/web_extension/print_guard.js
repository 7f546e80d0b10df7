// Runs in the page's world before any page script: the window's print first asks the web
// process, which asks the host, and prints once the host said yes. The engine's own print and
// the way to call it are taken here, where page scripts cannot reach them.
(function (askToPrint) {
  const enginePrint = window.print;
  const apply = Reflect.apply;
  if (typeof enginePrint !== 'function') return;
  const printNow = () => apply(enginePrint, window, []);
  Object.defineProperty(window, 'print', {
    value: function print() {
      askToPrint(printNow);
    },
    writable: true,
    enumerable: true,
    configurable: true,
  });
});
