'use strict';
// Collects what the cross-origin frame reports about its attempts to reach the shell.
window.cerceveRaporu = null;
window.addEventListener('message', (e) => {
  if (e.data && e.data.cerceve) window.cerceveRaporu = e.data.cerceve;
});
window.cerceveYukle = (adres) => {
  document.getElementById('yabanci').src = adres;
};
