// Under node the program sees the environment of the shell that started it ($LR_ASSETS,
// $LR_GENERATED_ASSETS, $LR_FONTS, $HOME), as the native program does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var k in process.env) ENV[k] = process.env[k];
});
