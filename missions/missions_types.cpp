// Registers the component types of the twenty missions.
#include "missions/missions_types.h"

#include "missions/mission01.h"
#include "missions/mission02.h"
#include "missions/mission18.h"
#include "missions/mission19.h"
#include "missions/mission20.h"

void register_missions_types(engine::TypeRegistry& types) {
  types.add<Level1>("Level1");
  types.add<Level2>("Level2");
  types.add<ParcelLevel2>("ParcelLevel2");
  types.add<ParcelDroplvl2>("ParcelDroplvl2");
  types.add<Level18>("Level18");
  types.add<BestCameralvl18>("BestCameralvl18");
  types.add<level18kill>("level18kill");
  types.add<lvl18DestroyDamage>("lvl18DestroyDamage");
  types.add<Level19>("Level19");
  types.add<BombingFunctionalities>("BombingFunctionalities");
  types.add<Level20>("Level20");
}
