// The benchmark scripts' command lines: `--name value` pairs.

'use strict';

const path = require('path');

// Reads `--name value` pairs over `defaults`. A value whose default is a
// number is read as a number, any other as a path from the current
// directory. An unknown name, or a name of `required` left unset, stops the
// run.
function readOptions(argv, defaults, required = []) {
  const options = { ...defaults };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!(name in options)) throw new Error(`unknown option ${argv[i]}`);
    options[name] = typeof options[name] === 'number' ? Number(argv[i + 1]) : path.resolve(argv[i + 1]);
  }
  const missing = required.filter((name) => !options[name]).map((name) => `--${name}`);
  if (missing.length > 0) throw new Error(`${missing.join(', ')} needed`);
  return options;
}

module.exports = { readOptions };
