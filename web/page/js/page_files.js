// The game's files as the page holds them: the one word file, by the name
// the game opens, from bytes or from a Blob (a file the player chose). An
// open file reads what was held when it opened. A Blob comes in chunks: the
// game reads only the start of a list, and a file of any size must not have
// to fit in memory.

import { kWordFile } from './program.js';

// How much of a file the player chose is read at a time.
const kFileChunkBytes = 64 * 1024;
const kNoBytes = new Uint8Array(0);

// The bytes `source` (bytes or a Blob) holds.
export function sizeOf(source) {
  return source instanceof Blob ? source.size : source.length;
}

export class PageFiles {
  // `wordList()` gives the word file's bytes or Blob as they stand now, or
  // undefined when the page holds none.
  constructor(wordList) {
    this.wordList = wordList;
    this.openFiles = new Map(); // handle -> {source, position, chunk, chunkStart}
    this.nextHandle = 0;
  }

  // The handle of the file named `name`, or -1 when the page holds none.
  open(name) {
    if (name !== kWordFile) return -1;
    const source = this.wordList();
    if (source === undefined) return -1;
    const handle = this.nextHandle++;
    const inMemory = !(source instanceof Blob);
    this.openFiles.set(handle, { source, position: 0, chunk: inMemory ? source : null, chunkStart: 0 });
    return handle;
  }

  // The next bytes, at most `capacity` (none at the end), or null when the
  // chunk that holds them must be fetched first.
  read(handle, capacity) {
    const file = this.openFiles.get(handle);
    if (file.position >= sizeOf(file.source)) return kNoBytes;
    const at = file.position - file.chunkStart;
    if (!file.chunk || at >= file.chunk.length) return null;
    const bytes = file.chunk.subarray(at, at + capacity);
    file.position += bytes.length;
    return bytes;
  }

  // Resolves true once the chunk at the file's position is at hand, false
  // when the file cannot be read (it changed or went away).
  async fetch(handle) {
    const file = this.openFiles.get(handle);
    try {
      const slice = file.source.slice(file.position, file.position + kFileChunkBytes);
      file.chunk = new Uint8Array(await slice.arrayBuffer());
      file.chunkStart = file.position;
      return file.chunk.length > 0;
    } catch {
      return false;
    }
  }

  close(handle) {
    this.openFiles.delete(handle);
  }
}
