'use strict';
// State a test can set and read back, to tell the same page from a reloaded one.
window.sayfaDurumu = { yuklenme: performance.timeOrigin, isaret: null, olaylar: [] };
