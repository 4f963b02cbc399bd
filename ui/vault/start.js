'use strict';
/* Last file of the page: every feature has attached its hooks, so the page can start. */
sayfayiBaslat();
