// Recording a session's inputs and playing them back. A replay is a text
// file, one item a line:
//
//   sheikh-replay 1
//   setting vehicle_enter_exit_key f     the settings that change the game
//   store KEY VALUE                      the progress store as the session found it
//   scene NAME                           the scene the session opened with
//   FRAME LINE                           an input that came before frame FRAME+1:
//                                        a console command, or "dt S" (the frame
//                                        time), "screen W H", "slide PATH V"
//   end FRAME HASH                       frames run, and the state hash after them
//
// Played back headless on a memory store, the same inputs on the same frames
// end in the same state, so the hash printed at the end equals the recorded one.
#pragma once

#include "engine/engine.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

class Recorder {
 public:
  // Starts writing every input of the engine's session to `path`; throws
  // std::runtime_error when the file cannot be written. Make it before the
  // first scene opens, with that scene's name.
  Recorder(engine::Engine& engine, const std::string& path, const std::string& first_scene);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Ends the recording with the frames run and the state hash; returns the hash.
  std::uint64_t finish();
  const std::string& path() const { return path_; }

 private:
  engine::Engine& engine_;
  std::string path_;
  std::ofstream out_;
  bool finished_ = false;
};

struct ReplayResult {
  long long frames = 0;
  std::uint64_t hash = 0;      // after playing it back
  std::uint64_t recorded = 0;  // as the recording ended
  std::string scene;           // the scene it ended in
  bool same() const { return hash == recorded; }
};

// Plays a replay file back on a fresh game over `content_dir` with a memory
// store. Throws std::runtime_error for a file that cannot be read or is not
// a replay (naming the file and the line).
ReplayResult play_replay(const std::string& path, const std::string& content_dir);
