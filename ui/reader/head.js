// Reader for the UYAP lawyer portal window. The shell runs this, right after a one-line configuration
// global, in the top frame of the UYAP window before the portal's own scripts, in a script world of its own;
// it works only while that frame is on one of the configured portal origins. It reads the lists the
// signed-in lawyer already sees, turns their rows into objects with canonical field names and hands the raw
// rows to the shell, which sends them to the local core, which masks and stores them. It never logs
// in, never signs and never presses a control that could start a legal act. All state lives in this
// closure, in a world the portal's scripts cannot reach.
(function () {
  'use strict';

