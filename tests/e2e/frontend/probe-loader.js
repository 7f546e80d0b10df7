// Local probe pages run the script that the test serves at /probe.js on its own server,
// here on the app-local origin.
const SERVER = new URL("@QUESTRY_DASHBOARD_URL@").origin;
function report(value) {
  return fetch(SERVER + "/report", { method: "POST", body: JSON.stringify(value) });
}

// Turns this document's bridge to the message channel for good: one call whose answer cannot
// be read over the request transport, settled once the bridge says it falls back.
function useMessageChannel() {
  return new Promise((resolve) => {
    const warn = console.warn;
    console.warn = (...parts) => {
      warn(...parts);
      if (!String(parts[0]).includes("custom protocol")) return;
      console.warn = warn;
      resolve();
    };
    window.__BRIDGE_INTERNALS__.invoke("plugin:e2e|unreadable");
  });
}

// probe-no-ipc.html asks for the message channel before its probe runs.
const ready = document.documentElement.dataset.transport === "message" ? useMessageChannel() : Promise.resolve();
ready.then(() => {
  const probe = document.createElement("script");
  probe.src = SERVER + "/probe.js" + location.search;
  document.head.appendChild(probe);
});
