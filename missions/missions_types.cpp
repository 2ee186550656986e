// Registers the component types of the twenty missions.
#include "missions/missions_types.h"

#include "missions/mission01.h"
#include "missions/mission02.h"
#include "missions/mission03.h"
#include "missions/mission04.h"
#include "missions/mission05.h"
#include "missions/mission06.h"
#include "missions/mission07.h"
#include "missions/mission08.h"
#include "missions/mission09.h"
#include "missions/mission10.h"
#include "missions/mission11.h"
#include "missions/mission12.h"
#include "missions/mission13.h"
#include "missions/mission14.h"
#include "missions/mission15.h"
#include "missions/mission16.h"
#include "missions/mission17.h"
#include "missions/mission18.h"
#include "missions/mission19.h"
#include "missions/mission20.h"

// Hands the mission components to the type registry, one call per class, each pairing the class
// with a string spelled exactly like it. The calls run in mission order from Level1 to Level20,
// with helper components between the level classes. A new component needs its header included
// above and its own call here.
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
  types.add<Level5>("Level5");
  types.add<Level6>("Level6");
  types.add<Level7>("Level7");
  types.add<Level8>("Level8");
  types.add<Level9>("Level9");
  types.add<DropLevel9>("DropLevel9");
  types.add<Level10>("Level10");
  types.add<DealerRun10>("DealerRun10");
  types.add<Level11>("Level11");
  types.add<Level12>("Level12");
  types.add<Level13>("Level13");
  types.add<droplvl13>("droplvl13");
  types.add<Level14>("Level14");
  types.add<levl14bravorun>("levl14bravorun");
  types.add<FiringFunctionalitieslvl14>("FiringFunctionalitieslvl14");
  types.add<lvl14humhealth>("lvl14humhealth");
  types.add<lvl14stop>("lvl14stop");
  types.add<Level15>("Level15");
  types.add<Level15Drop>("Level15Drop");
  // The strings keep the classes' irregular spelling and case: this one starts with a small l,
  // unlike Level15 and Level17, and a tidied string would no longer match its class.
  types.add<level16>("level16");
  types.add<Level17>("Level17");
  types.add<Level18>("Level18");
  types.add<BestCameralvl18>("BestCameralvl18");
  types.add<level18kill>("level18kill");
  // Unlike the three mission 18 classes before it, this one declares no describe, as it has no
  // fields, handlers or steps of its own to name.
  types.add<lvl18DestroyDamage>("lvl18DestroyDamage");
  types.add<Level19>("Level19");
  // Shares no members with Level19, whose last step shows the helicopter; from there this
  // component's contacts and timed steps lead to the mission's completion.
  types.add<BombingFunctionalities>("BombingFunctionalities");
  types.add<Level20>("Level20");
}
