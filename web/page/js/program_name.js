// The program's name: the digest of its own bytes, which the build writes
// into a custom section of the wasm (web/tools/name_program.mjs) and into
// the page's script, so that a page meeting a program of another build (an
// upload caught half way, or a mix of two) can tell.

export const kProgramSection = 'anagramophone-program';

// The name a compiled program carries, or null for one without.
export function programNameOf(module) {
  const [section] = WebAssembly.Module.customSections(module, kProgramSection);
  return section ? new TextDecoder().decode(section) : null;
}
