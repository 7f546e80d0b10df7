// Local probe pages run the script that the test serves at /probe.js on its own server,
// here on the app-local origin.
const SERVER = new URL("@QUESTRY_DASHBOARD_URL@").origin;
function report(value) {
  return fetch(SERVER + "/report", { method: "POST", body: JSON.stringify(value) });
}
const probe = document.createElement("script");
probe.src = SERVER + "/probe.js" + location.search;
document.head.appendChild(probe);
