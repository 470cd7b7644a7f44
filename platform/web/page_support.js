// The page's side of the browser backend: sound through Web Audio and the writable folder in
// IndexedDB. Linked into the program ahead of the compiled code.

Module.shoalAudio = {
  context: null,
  buffers: {}, // path -> AudioBuffer, or a Promise while decoding
  playing: null, // the music's source while it plays
  wantedMusic: null, // the path the game last asked to play, while it wants music
  started: 0, // sources started so far, for the browser test

  open: function (folder) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    try {
      this.context = new Context();
    } catch (e) {
      console.warn('shoal: no audio context: ' + e);
      return false;
    }
    var self = this;
    // Browsers keep sound off until the player does something on the page.
    var unlock = function () {
      if (self.context.state === 'suspended' && !document.hidden) self.context.resume();
    };
    ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) self.context.suspend();
      else unlock();
    });
    this.decodeFolder(folder);
    return true;
  },

  // Decoded ahead, so that no effect waits for its file (again once the rest of the pack is in).
  decodeFolder: function (folder) {
    var self = this;
    try {
      FS.readdir(folder).forEach(function (name) {
        if (/\.(mp3|ogg|wav)$/i.test(name) && !self.buffers[folder + name]) self.decode(folder + name);
      });
    } catch (e) {}
  },

  decode: function (path) {
    var known = this.buffers[path];
    if (known) return Promise.resolve(known);
    var self = this;
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('shoal: missing sound ' + path);
      this.buffers[path] = Promise.resolve(null);
      return this.buffers[path];
    }
    var promise = this.context
      .decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function (buffer) {
        self.buffers[path] = buffer;
        return buffer;
      })
      .catch(function (e) {
        console.warn('shoal: cannot decode sound ' + path + ': ' + e);
        self.buffers[path] = Promise.resolve(null);
        return null;
      });
    this.buffers[path] = promise;
    return promise;
  },

  start: function (buffer, loop) {
    var source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(this.context.destination);
    source.start();
    this.started++;
    return source;
  },

  effect: function (path) {
    if (!this.context) return;
    var buffer = this.buffers[path];
    if (buffer instanceof AudioBuffer) {
      this.start(buffer, false);
      return;
    }
    var self = this;
    this.decode(path).then(function (b) {
      if (b) self.start(b, false);
    });
  },

  music: function (path, loop) {
    if (!this.context) return;
    this.stopMusic();
    this.wantedMusic = path;
    var self = this;
    this.decode(path).then(function (b) {
      if (!b || self.wantedMusic !== path || self.playing) return;
      self.playing = self.start(b, loop);
    });
  },

  stopMusic: function () {
    this.wantedMusic = null;
    if (this.playing) {
      try {
        this.playing.stop();
      } catch (e) {}
      this.playing = null;
    }
  },
};

// The writable folder is kept in IndexedDB one file to a record, and each save writes only the
// file that changed: a tab that changed the settings never writes back the progress file it read
// an hour ago. Saves of all tabs of the site queue on one lock; under it, the record another tab
// wrote is merged into ours (by the game's own rule, through the program) before ours is put.
Module.shoalStorage = {
  db: null,
  folder: '/data/',
  why: '', // why this visit's progress is not kept, when it is not
  writing: {}, // file name -> true while its write is under way
  again: {}, // file name -> true when it changed again during its write
  timeoutMs: 8000,
  kDatabase: 'shoal',
  kFiles: 'files',
  kSetAside: 'damaged',

  // Opens the database and reads every record as soon as the program's script runs, while the
  // program itself is still being compiled; open() then only waits for what was read.
  start: function () {
    var self = this;
    if (this.reading) return this.reading;
    this.reading = new Promise(function (resolve) {
      var done = false;
      var finish = function (why, files, old) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        resolve({ why: why, files: files || [], old: old || [] });
      };
      // A browser that never answers (a private mode, a stuck profile) must not hold the game.
      var timer = setTimeout(function () {
        finish('IndexedDB did not answer');
      }, self.timeoutMs);
      var request, oldRead;
      try {
        if (!window.indexedDB) return finish('this browser keeps no IndexedDB for the page');
        // Looked for beside ours, not after it: each open costs a start its own wait.
        oldRead = new Promise(function (resolve) {
          self.readOldFolder(resolve);
        });
        request = indexedDB.open(self.kDatabase, 1);
      } catch (e) {
        return finish(String(e));
      }
      request.onupgradeneeded = function () {
        var db = request.result;
        if (!db.objectStoreNames.contains(self.kFiles)) db.createObjectStore(self.kFiles);
        if (!db.objectStoreNames.contains(self.kSetAside)) db.createObjectStore(self.kSetAside);
      };
      request.onerror = function () {
        finish(String(request.error || 'IndexedDB cannot be opened'));
      };
      request.onblocked = function () {
        finish('IndexedDB is held by an older page of the game');
      };
      request.onsuccess = function () {
        if (done) {
          request.result.close();
          return;
        }
        self.db = request.result;
        // Another page of a newer game asks for the database: let it have it.
        self.db.onversionchange = function () {
          self.db.close();
          self.db = null;
        };
        self.readAll(function (error, files) {
          if (error) return finish(String(error));
          oldRead.then(function (old) {
            finish(null, files, old);
          });
        });
      };
    });
    return this.reading;
  },

  open: function (folder, ready) {
    this.folder = folder;
    try {
      FS.mkdir(folder.replace(/\/$/, ''));
    } catch (e) {}
    var self = this;
    this.start().then(function (read) {
      if (read.why) {
        if (self.db) self.db.close();
        self.db = null;
        self.why = read.why;
        console.warn('shoal: progress kept for this visit only: ' + self.why);
        return ready();
      }
      read.files.forEach(function (f) {
        FS.writeFile(folder + f[0], f[1]);
      });
      // Earlier versions of the page kept the folder as one mirrored database named after it:
      // its files come over once, where this database has none of the same name.
      var fresh = read.old.filter(function (f) {
        return !FS.analyzePath(folder + f[0]).exists;
      });
      fresh.forEach(function (f) {
        FS.writeFile(folder + f[0], f[1]);
      });
      if (fresh.length) self.saveAll();
      ready();
      // Asked once there is something to keep: a browser may then spare the site's data when the
      // device runs short of space.
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().catch(function () {});
      }
    });
  },

  // Every record's file; a record that is not a file's bytes is moved aside (kept for whoever
  // wants to look at it) and the others are read.
  readAll: function (callback) {
    var self = this;
    var tx;
    try {
      tx = this.db.transaction([this.kFiles, this.kSetAside], 'readwrite');
    } catch (e) {
      return callback(e);
    }
    var files = [];
    var cursor = tx.objectStore(this.kFiles).openCursor();
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (!c) return;
      var name = c.key, value = c.value;
      var bytes = value && value.bytes;
      if (typeof name === 'string' && /^[^\/]+$/.test(name) && name !== '.' && name !== '..' &&
          bytes instanceof Uint8Array) {
        files.push([name, bytes]);
      } else {
        console.warn('shoal: a damaged record (' + String(name) + ') was set aside');
        tx.objectStore(self.kSetAside).put({ key: name, value: value, at: Date.now() },
                                           String(name) + '@' + Date.now());
        c.delete();
      }
      c.continue();
    };
    tx.oncomplete = function () {
      callback(null, files);
    };
    tx.onabort = tx.onerror = function () {
      callback(tx.error || 'reading IndexedDB failed');
    };
  },

  readOldFolder: function (callback) {
    var prefix = this.folder;
    var old;
    try {
      old = indexedDB.open(prefix.replace(/\/$/, ''));
    } catch (e) {
      return callback([]);
    }
    old.onupgradeneeded = function () {
      // There was none: leave nothing behind either.
      old.transaction.abort();
    };
    old.onerror = old.onblocked = function () {
      callback([]);
    };
    old.onsuccess = function () {
      var db = old.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        return callback([]);
      }
      var found = [];
      var tx = db.transaction('FILE_DATA', 'readonly');
      var cursor = tx.objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        var name = String(c.key).slice(prefix.length);
        if (String(c.key).indexOf(prefix) === 0 && /^[^\/]+$/.test(name) && c.value &&
            c.value.contents instanceof Uint8Array) {
          found.push([name, c.value.contents]);
        }
        c.continue();
      };
      tx.oncomplete = tx.onabort = function () {
        db.close();
        callback(found);
      };
    };
  },

  saveAll: function () {
    var self = this;
    FS.readdir(this.folder).forEach(function (name) {
      if (name !== '.' && name !== '..') self.save(name);
    });
  },

  // Puts one file of the folder into its record: under the lock every tab takes, reads the
  // record, merges it with the file when the program has a rule for that file, puts the result
  // and writes it back into the folder. Tells the program when it could not.
  save: function (name) {
    if (!this.db) return;
    if (this.writing[name]) {
      this.again[name] = true;
      return;
    }
    this.writing[name] = true;
    var self = this;
    var write = function () {
      return new Promise(function (resolve) {
        self.put(name, resolve);
      });
    };
    var done = function (ok) {
      self.writing[name] = false;
      if (ok && Module.onShoalSaved) Module.onShoalSaved(name);
      if (self.again[name]) {
        self.again[name] = false;
        self.save(name);
      }
    };
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('shoal-files', write).then(done, function (e) {
        self.failed(name, e);
        done(false);
      });
    } else {
      write().then(done);
    }
  },

  put: function (name, resolve) {
    var self = this;
    var settled = false;
    var settle = function (ok, why) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (!ok) self.failed(name, why);
      resolve(ok);
    };
    var timer = setTimeout(function () {
      try {
        tx.abort();
      } catch (e) {}
      settle(false, 'IndexedDB did not answer');
    }, this.timeoutMs);
    var ours, tx;
    try {
      ours = FS.readFile(this.folder + name);
      if (!this.db) return settle(false, 'IndexedDB was closed');
      tx = this.db.transaction(this.kFiles, 'readwrite');
    } catch (e) {
      return settle(false, e);
    }
    var store = tx.objectStore(this.kFiles);
    var merged = ours;
    var get = store.get(name);
    get.onsuccess = function () {
      var theirs = get.result && get.result.bytes;
      if (theirs instanceof Uint8Array && !self.same(theirs, ours)) merged = self.merge(name, ours, theirs);
      store.put({ bytes: merged, at: Date.now() }, name);
    };
    tx.oncomplete = function () {
      if (settled) return;
      // What another tab had is now ours as well; the same bytes are not written again, or the
      // next frame would see a change and save once more.
      if (!self.same(merged, ours)) {
        try {
          FS.writeFile(self.folder + name, merged);
        } catch (e) {}
      }
      settle(true);
    };
    tx.onabort = tx.onerror = function () {
      settle(false, tx.error || 'the write was aborted');
    };
  },

  same: function (a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  },

  // Hands byte strings to the program through its own buffer: the name, then each part.
  toProgram: function (parts) {
    var total = 0;
    parts.forEach(function (p) {
      total += p.length;
    });
    var at = Module._shoal_storage_area(total);
    parts.forEach(function (p) {
      HEAPU8.set(p, at);
      at += p.length;
    });
  },

  // The file as the program's rule for it merges ours and theirs; ours when it has none.
  merge: function (name, ours, theirs) {
    var n = new TextEncoder().encode(name);
    this.toProgram([n, ours, theirs]);
    var length = Module._shoal_storage_merge(n.length, ours.length, theirs.length);
    if (length < 0) return ours;
    var at = Module._shoal_storage_area(length);
    return HEAPU8.slice(at, at + length);
  },

  failed: function (name, why) {
    console.warn('shoal: cannot keep ' + name + ': ' + why);
    var n = new TextEncoder().encode(name);
    this.toProgram([n]);
    Module._shoal_storage_failed(n.length);
  },
};

Module.shoalStorage.start();
