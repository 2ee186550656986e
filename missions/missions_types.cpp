// Registers the component types of the twenty missions.
#include "missions/missions_types.h"

#include "missions/mission01.h"
#include "missions/mission02.h"
#include "missions/mission03.h"
#include "missions/mission04.h"

void register_missions_types(engine::TypeRegistry& types) {
  types.add<Level1>("Level1");
  types.add<Level2>("Level2");
  types.add<ParcelLevel2>("ParcelLevel2");
  types.add<ParcelDroplvl2>("ParcelDroplvl2");
  types.add<Level3>("Level3");
  types.add<DropLevel3>("DropLevel3");
  types.add<Level4>("Level4");
  types.add<DropLev4>("DropLev4");
  types.add<SeatedPassenger>("SeatedPassenger");
}
