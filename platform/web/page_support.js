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
    // Decoded ahead, so that no effect waits for its file.
    try {
      FS.readdir(folder).forEach(function (name) {
        if (/\.(mp3|ogg|wav)$/i.test(name)) self.decode(folder + name);
      });
    } catch (e) {}
    return true;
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

Module.shoalStorage = {
  saving: false,
  again: false,
  persistent: false,

  open: function (folder, ready) {
    var dir = folder.replace(/\/$/, '');
    try {
      FS.mkdir(dir);
    } catch (e) {}
    var self = this;
    try {
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      console.warn('shoal: progress kept for this visit only: ' + e);
      ready();
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) console.warn('shoal: progress kept for this visit only: ' + error);
      else self.persistent = true;
      ready();
    });
  },

  save: function () {
    if (!this.persistent) return;
    if (this.saving) {
      this.again = true;
      return;
    }
    this.saving = true;
    var self = this;
    FS.syncfs(false, function (error) {
      self.saving = false;
      if (error) console.warn('shoal: cannot keep progress: ' + error);
      else if (Module.onShoalSaved) Module.onShoalSaved();
      if (self.again) {
        self.again = false;
        self.save();
      }
    });
  },
};
