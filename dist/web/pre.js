// Runs before the game starts. The player's folder lives in the browser's IndexedDB (IDBFS):
// it is read back before main() so the game opens last visit's save, and written out after
// commits (the game asks), when the page is hidden and when it is left. One write at a time; a
// request during one is served by another right after it.
Module.preRun = Module.preRun || [];
Module.tesselSave = {
  ready: false,     // the stored folder has been read: only then may it be written
  inFlight: false,
  again: false,
  requested: 0,
  completed: 0,
  failed: 0,
  lastError: "",
  request: function () {
    var save = Module.tesselSave;
    if (!save.ready) return;
    save.requested++;
    if (save.inFlight) {
      save.again = true;
      return;
    }
    save.inFlight = true;
    FS.syncfs(false, function (err) {
      save.inFlight = false;
      if (err) {
        save.failed++;
        save.lastError = String(err);
        console.warn("tessel: saving to the browser's storage failed: " + err);
      } else {
        save.completed++;
      }
      if (save.again) {
        save.again = false;
        save.request();
      }
    });
  },
  // Nothing waiting to be written and nothing being written.
  idle: function () {
    var save = Module.tesselSave;
    return save.ready && !save.inFlight && !save.again;
  }
};
Module.preRun.push(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("tessel-save");
  FS.syncfs(true, function (err) {
    if (err) {
      // The game still starts; it saves from now on, over whatever could not be read.
      console.warn("tessel: the saved game could not be read: " + err);
    }
    Module.tesselSave.ready = true;
    removeRunDependency("tessel-save");
  });
});
document.addEventListener("visibilitychange", function () {
  if (document.visibilityState === "hidden") Module.tesselSave.request();
});
window.addEventListener("pagehide", function () { Module.tesselSave.request(); });
