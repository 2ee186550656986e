// Registers the component types of the game shell (menus, progress, results).
#include "shell/shell_types.h"

#include "shell/fader.h"
#include "shell/feedback.h"
#include "shell/garage.h"
#include "shell/level.h"
#include "shell/main_menu.h"
#include "shell/pause.h"
#include "shell/results.h"

// Binds each component class of the shell to the name it is registered under, in the registry the
// caller passes in. The name is a string written out beside the class, so renaming a C++ type does
// not change it. Console paths such as /GarageUI:GarageUI.level_start use these names.
void register_shell_types(engine::TypeRegistry& types) {
  types.add<fadeing>("fadeing");
  types.add<splash>("splash");
  types.add<MainMenu>("MainMenu");
  types.add<ChangeCpImage>("ChangeCpImage");
  types.add<Level>("Level");
  types.add<GarageUI>("GarageUI");
  types.add<GarageScene>("GarageScene");
  types.add<CarInScene>("CarInScene");
  types.add<Ingamelevel>("Ingamelevel");
  types.add<GameComplete>("GameComplete");
  types.add<GameComplete2>("GameComplete2");
  types.add<GameOver>("GameOver");
  types.add<CountDownTimer>("CountDownTimer");
  types.add<PauseManager>("PauseManager");
  // Classes of the shell namespace are registered without the prefix.
  types.add<shell::SoundButtons>("SoundButtons");
  types.add<shell::TabMarks>("TabMarks");
  types.add<shell::MissionLocks>("MissionLocks");
  types.add<shell::PayWatch>("PayWatch");
  types.add<shell::RewardLine>("RewardLine");
  types.add<shell::RetryMission>("RetryMission");
}
