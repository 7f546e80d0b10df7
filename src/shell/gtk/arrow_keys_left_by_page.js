// The engine scrolls for every arrow key a page leaves alone, so Alt+Left and Alt+Right never
// come back to the host unhandled. From a script world of its own, which page script cannot
// reach, this tells the host which arrow keys the page did leave alone, once it has had them.
addEventListener('keydown', (event) => {
  if (!event.isTrusted || (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight')) return;
  setTimeout(() => {
    if (event.defaultPrevented) return;
    window.webkit.messageHandlers.arrowKeyLeftByPage.postMessage({
      key: event.key === 'ArrowLeft' ? 'Left' : 'Right',
      shift: event.shiftKey,
      control: event.ctrlKey,
      alt: event.altKey,
      meta: event.metaKey,
    });
  });
}, true);
