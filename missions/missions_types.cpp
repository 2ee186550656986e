// Registers the component types of the twenty missions.
#include "missions/missions_types.h"

#include "missions/mission01.h"
#include "missions/mission02.h"
#include "missions/mission09.h"
#include "missions/mission10.h"

void register_missions_types(engine::TypeRegistry& types) {
  types.add<Level1>("Level1");
  types.add<Level2>("Level2");
  types.add<ParcelLevel2>("ParcelLevel2");
  types.add<ParcelDroplvl2>("ParcelDroplvl2");
  types.add<Level9>("Level9");
  types.add<DropLevel9>("DropLevel9");
  types.add<Level10>("Level10");
  types.add<DealerRun10>("DealerRun10");
}
