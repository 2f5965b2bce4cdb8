/*
 * A router gets two overdue events, and a single interactor under its root logs what arrives and
 * posts more while it is being called. The log then shows where events posted during a delivery
 * land among those already waiting, and what a failed delivery does to the rest.
 */
#include "interaction/event_router.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dioramix {
namespace {

// Posting and firing share this one time, so the delay alone decides what is due: -0.5 is due at
// 0.5, 1 not before 2.
constexpr float kNow = 1;

/// Logs each event it gets; an event may post further ones, and one named "Fault" fails.
class Poster : public Implements<Poster, IKLRInteractor> {
 public:
  using Posts = std::vector<std::pair<std::string, float>>;  ///< Names and delays.

  Poster(EventRouter& router, std::map<std::string, Posts> posts) : router_(router), posts_(std::move(posts)) {}

  bool Accepts(KLREvent*) override { return true; }
  bool Handle(KLREvent& event) override {
    const std::string name(event.GetName().Str());
    log += (log.empty() ? "" : " ") + name;
    // Runs inside `FireDueEvents`, so the queue changes while it is being worked through. A name
    // without posts gets an empty list.
    for (const auto& [posted, delay] : posts_[name]) Post(router_, posted, delay);
    return name != "Fault";
  }
  bool TestFlags(Flags<InteractorFlag> flags) const override {
    return Flags<InteractorFlag>{InteractorFlag::Active, InteractorFlag::Process}.Has(flags);
  }
  void SetSettings(const KLRInteractorSettings&) override {}

  static void Post(EventRouter& router, const std::string& name, float delay) {
    // This reference ends with the function, before the event is delivered.
    const ComPtr<KLREvent> event = MakeObject<KLREvent>();
    event->SetName(name);
    router.Post(*event, kNow, delay);
  }

  std::string log;

 private:
  EventRouter& router_;
  std::map<std::string, Posts> posts_;
};

// Title is due at 0.8. Caption and Note, posted with no delay, are due at 1 but still come before
// it, the last posted first. Early is due at 0 and also precedes Title, whichever side of Later it
// was posted on. Fault ends the round, so Title is not delivered.
TEST(EventRouterTest, WhatADeliveryPostsComesNextIfDueAndIsSortedInIfNot) {
  const struct {
    std::map<std::string, Poster::Posts> posts;
    std::string order;
    bool succeeds;
  } cases[] = {
      {{{"Slide", {{"Caption", 0}, {"Note", 0}}}}, "Slide Note Caption Title", true},
      {{{"Slide", {{"Later", 1}, {"Early", -1}}}}, "Slide Early Title", true},
      {{{"Slide", {{"Early", -1}, {"Later", 1}}}}, "Slide Early Title", true},
      {{{"Slide", {{"Later", 1}}}}, "Slide Title", true},
      {{{"Slide", {{"Later", 1}, {"Fault", 0}}}}, "Slide Fault", false},
  };
  for (const auto& test : cases) {
    EventRouter router;
    const ComPtr<Poster> poster = MakeObject<Poster>(router, test.posts);
    router.GetRoot().InsertChild(poster.Get(), 0);
    Poster::Post(router, "Slide", -0.5f);
    Poster::Post(router, "Title", -0.2f);
    EXPECT_EQ(router.FireDueEvents(kNow), test.succeeds) << test.order;
    EXPECT_EQ(poster->log, test.order);
    EXPECT_EQ(router.HasQueuedEvents(), test.order != "Slide Note Caption Title") << test.order << ": Later waits";
  }
}

}  // namespace
}  // namespace dioramix
