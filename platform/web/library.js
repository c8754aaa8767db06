// JavaScript the game links in, in place of Emscripten's own where it names the same function.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas by this ratio of its CSS pixels. Past twice, a phone's screen (often
  // three times) only costs its GPU more pixels for every frame's GUI and upscale; the
  // browser stretches the canvas the rest of the way.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2.0);
  },
});
