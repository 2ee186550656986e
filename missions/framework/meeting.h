// The meeting script: a briefing line over the black bar, the drive to the
// meeting point with its blip, the cut-scene behind a fader swap with its
// timed lines, the fade-out and the completing step. Missions 5 to 11 are
// built on it: each derives from MeetingScript, gives its values (a Meeting)
// and overrides the few moments where it departs from the shape. A mission
// that shares only the opening registers it alone (describe_opening) and
// brings its own contact; one that changes a later step overrides it.
//
// Times from the mission's start:   start (briefing) 0 s, SCene1 11 s.
// Times from the contact:           lightt 3 s, d1 ... on the lines' delays,
//                                   light2 33 s (lightt + cut_scene), complete 36 s.
#pragma once

#include "missions/framework/mission.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mission {

// One line of the cut-scene, shown as prefix + line.
struct Said {
  std::string_view prefix{};   // "Sheikh : ", "Dealer : ", ...
  std::string_view line{};
  double next = 0;             // seconds to the next line (after the last: to light2); 0 ends the chain
  std::optional<bool> flag{};  // the value this line gives Sheikh's dialogue flag, set after the subtitle
};

struct Meeting {
  int mission = 0;              // completing it unlocks mission + 1
  std::string_view briefing{};  // the subtitle over the black bar at start
  std::vector<Said> lines{};    // lines[0] is said by lightt, lines[i] by step "d" + i
  int reward = 0;               // added to "TotalCash" at complete; 0 writes no cash at all
  std::string flag{};           // Sheikh's animator flag that lines switch ("d2", "d4"), if any
  double cut_scene = 30;        // lightt schedules light2 this long after it; 0: the last line does
  bool armed = false;           // Lock usable at start, where the mission is one of shooting
};

class MeetingScript : public engine::Component {
 public:
  static constexpr int kMaxLines = 12;  // d1 ... d12

  List<ObjectRef> UIButtos;
  ObjectRef Blip1;            // the meeting point's blip: shown at SCene1, removed at the contact
  ObjectRef CameraAnimation;  // the cut-scene's camera rig (with Sheikh's double in it)
  ObjectRef mapsystem;
  Subtitle CashText;
  ObjectRef BlackBar;
  Subtitle SpeechText;
  ObjectRef PlayerCar;        // hidden for the briefing and the cut-scene, shown for the drive
  ObjectRef Sheikh;           // the cut-scene's Sheikh, animator flag "talk"
  ObjectRef fade1;            // the fader of the drive
  ObjectRef fade2;            // the cut-scene's fader, hidden until lightt
  ObjectRef MainPlayer;
  engine::ComponentRef<engine::Button> Lock;

  void start() override;  // 0 s: the briefing
  void update() override;
  void contact_begin(const engine::Contact& contact) override;  // the arrival

  void SCene1();            // 11 s: free play, the drive to the meeting point
  virtual void lightt();    // contact + 3 s: the cut-scene and its first line
  template <int I>
  void d() {
    say(I);
  }
  virtual void light2();    // the fade-out
  virtual void complete();  // 3 s after light2: reward and unlock

  // The fields and the opening (start, SCene1) under their names, for a
  // mission that shares only the opening. `after_blip1(t)` describes the
  // mission's own fields that it declares right after Blip1 (mission 9's Blip2).
  template <class T>
  static void describe_opening(engine::TypeBuilder<T>& t) {
    describe_opening(t, [](engine::TypeBuilder<T>&) {});
  }
  template <class T, class Fields>
  static void describe_opening(engine::TypeBuilder<T>& t, Fields&& after_blip1);
  // The opening and the cut-scene's steps: lightt, d1 ... (one per further line), light2, complete.
  template <class T>
  static void describe_meeting(engine::TypeBuilder<T>& t, const Meeting& values);

 protected:
  explicit MeetingScript(const Meeting& values) : values_(values) {}
  const Meeting& values() const { return values_; }

  // Where missions add to the shape; each does nothing here.
  virtual void car_hidden_at_start() {}           // start, right after PlayerCar is hidden
  virtual void car_shown_for_the_drive() {}       // SCene1, right after PlayerCar is shown
  virtual void car_hidden_for_the_cut_scene() {}  // lightt, right after PlayerCar is hidden
  virtual void camera_shown() {}                  // lightt, right after CameraAnimation is shown
  virtual void arrived() {}                       // the contact, after lightt is scheduled
  virtual void remove_blip() { destroy(Blip1); }  // the contact, after the fade-out starts

  // Says lines[index] and schedules the next one.
  void say(int index);

 private:
  const Meeting& values_;
};

namespace meeting_detail {
using Step = void (MeetingScript::*)();
template <std::size_t... I>
constexpr std::array<Step, sizeof...(I)> line_steps(std::index_sequence<I...>) {
  return {&MeetingScript::d<int(I) + 1>...};
}
inline constexpr auto kLineSteps = line_steps(std::make_index_sequence<MeetingScript::kMaxLines>{});
// A member of MeetingScript as one of the derived script T's, as the registry takes them.
template <class T, class F>
constexpr F T::*of(F MeetingScript::*member) {
  return member;
}
template <class T>
constexpr void (T::*step_of(Step step))() {
  return step;
}
void check_line_count(const Meeting& values);
}  // namespace meeting_detail

template <class T, class Fields>
void MeetingScript::describe_opening(engine::TypeBuilder<T>& t, Fields&& after_blip1) {
  using meeting_detail::of;
  t.field("UIButtos", of<T>(&MeetingScript::UIButtos)).field("Blip1", of<T>(&MeetingScript::Blip1));
  after_blip1(t);
  t.field("CameraAnimation", of<T>(&MeetingScript::CameraAnimation))
      .field("mapsystem", of<T>(&MeetingScript::mapsystem))
      .field("CashText", of<T>(&MeetingScript::CashText))
      .field("BlackBar", of<T>(&MeetingScript::BlackBar))
      .field("SpeechText", of<T>(&MeetingScript::SpeechText))
      .field("PlayerCar", of<T>(&MeetingScript::PlayerCar))
      .field("Sheikh", of<T>(&MeetingScript::Sheikh))
      .field("fade1", of<T>(&MeetingScript::fade1))
      .field("fade2", of<T>(&MeetingScript::fade2))
      .field("MainPlayer", of<T>(&MeetingScript::MainPlayer))
      .field("Lock", of<T>(&MeetingScript::Lock))
      .step("SCene1", meeting_detail::step_of<T>(&MeetingScript::SCene1));
}

template <class T>
void MeetingScript::describe_meeting(engine::TypeBuilder<T>& t, const Meeting& values) {
  meeting_detail::check_line_count(values);
  describe_opening(t);
  // Steps are virtual where a mission may change them; the registry calls through the base.
  t.step("lightt", meeting_detail::step_of<T>(&MeetingScript::lightt));
  for (std::size_t i = 1; i < values.lines.size(); ++i)
    t.step("d" + std::to_string(i), meeting_detail::step_of<T>(meeting_detail::kLineSteps[i - 1]));
  t.step("light2", meeting_detail::step_of<T>(&MeetingScript::light2))
      .step("complete", meeting_detail::step_of<T>(&MeetingScript::complete));
}

}  // namespace mission
