// Registers the component types of the twenty missions.
#include "missions/missions_types.h"

#include "missions/mission01.h"
#include "missions/mission02.h"
#include "missions/mission13.h"
#include "missions/mission14.h"
#include "missions/mission17.h"

void register_missions_types(engine::TypeRegistry& types) {
  types.add<Level1>("Level1");
  types.add<Level2>("Level2");
  types.add<ParcelLevel2>("ParcelLevel2");
  types.add<ParcelDroplvl2>("ParcelDroplvl2");
  types.add<Level13>("Level13");
  types.add<droplvl13>("droplvl13");
  types.add<Level14>("Level14");
  types.add<levl14bravorun>("levl14bravorun");
  types.add<FiringFunctionalitieslvl14>("FiringFunctionalitieslvl14");
  types.add<lvl14humhealth>("lvl14humhealth");
  types.add<lvl14stop>("lvl14stop");
  types.add<Level17>("Level17");
}
