// The page-world part of the UYAP window. The reader runs in a script world of its own, where the portal's
// scripts cannot reach its objects; this small part runs beside the portal's scripts in the page's own world
// for the few things only that world can do: watching the portal's own requests for a document it loads and
// keeping the portal from opening new windows while the reader selects documents. It holds no token and no
// core address and talks to nobody but the reader, through DOM events that carry JSON text; the reader checks
// everything it hands over like any outside input. A portal script can read and forge these events: what
// they carry is the portal's own data, and a forged one is refused or only wastes a document slot.
(function () {
  'use strict';

  // One copy per document: a second injection would wrap the portal's calls twice.
  try {
    if (window.__mrvSayfaParcasi === true) return;
    Object.defineProperty(window, '__mrvSayfaParcasi', { value: true });
  } catch (e) {
    return;
  }
