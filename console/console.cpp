#include "console/console.h"

#include <utility>

namespace console {

Console::Console(Host& host_in, std::filesystem::path directory)
    : Console(host_in, DirectoryOpener(std::move(directory))) {}

Console::Console(Host& host_in, FileOpener files_in)
    : host(host_in),
      keyboard(host_in, screen),
      files(AttendedOpener(std::move(files_in), [this] { keyboard.AttendWhileBusy(); })) {
  host.ConnectBreak(keyboard.break_flag());
  screen.SetBellHandler([this] { keyboard.StartTone(Tone::kBeep); });
}

ProgramEnd Console::Run(const std::function<void(Console&)>& program) {
  ProgramEnd end;
  try {
    try {
      program(*this);
      // A program that returns ends like EndProgram.
      screen.EndProgram();
    } catch (const RunTimeError& error) {
      WriteErrorReport(screen, error);
      files.CloseAll();
      screen.CloseForExit();
      // A run that ends in a run-time error is a failure, not a success.
      end = ProgramEnd{1, 0, error.code};
    }
  } catch (const ProgramEnd& thrown) {
    end = thrown;
  }
  files.CloseAll();
  host.Show(screen);
  return end;
}

}  // namespace console
