/*
 * Small trees of interactors are built, each adding its letter to a shared log when an event
 * reaches it, so that one string shows both the shape of the tree and the order of a walk. The
 * trees are built directly on nodes or through the registered utility.
 */
#include <gtest/gtest.h>

#include <string>

#include "component/class_registry.h"
#include "interaction/event.h"
#include "interaction/interactor_tree_utility.h"
#include "interaction/interactor_walker.h"

namespace dioramix {
namespace {

using enum InteractorFlag;

class Logger : public Implements<Logger, IKLRInteractor> {
 public:
  Logger(char letter, std::string& log, Flags<InteractorFlag> flags) : letter(letter), log_(log), flags_(flags) {}

  bool Accepts(KLREvent*) override { return true; }
  bool Handle(KLREvent&) override {
    log_ += letter;
    return true;
  }
  bool TestFlags(Flags<InteractorFlag> flags) const override { return flags_.Has(flags); }
  void SetSettings(const KLRInteractorSettings&) override {}

  char letter;

 private:
  std::string& log_;
  Flags<InteractorFlag> flags_;
};

class InteractorTreeTest : public ::testing::Test {
 protected:
  // By default a node takes part fully and logs ahead of its children.
  ComPtr<Logger> Make(char letter, Flags<InteractorFlag> flags = {Active, Process, Propagate, BeforeChildren}) {
    return MakeObject<Logger>(letter, log, flags);
  }

  std::string Walk(KLRInteractorNode& from) {
    log.clear();
    // The walker starts at `from` but does not call that node's own interactor, only those below
    // it.
    EXPECT_TRUE(KLRInteractorWalker(&from).Walk(*MakeObject<KLREvent>()));
    return log;
  }

  // Stands before `root` so that it outlives the loggers in the tree, which refer to it.
  std::string log;
  KLRInteractorNode root;
};

// Index 0 puts a node first and 9, beyond the end, last. Index -1 is neither: `b` lands behind
// `a`, then `c` between them, so the order is a, c, b.
TEST_F(InteractorTreeTest, LinksAndUnlinksInBothDirections) {
  KLRInteractorNode* a = root.InsertChild(Make('a').Get(), -1);
  KLRInteractorNode* b = root.InsertChild(Make('b').Get(), -1);
  root.InsertChild(Make('c').Get(), -1);
  root.InsertChild(Make('d').Get(), 0);
  root.InsertChild(Make('e').Get(), 9)->InsertAfter(Make('f').Get());
  a->InsertBefore(Make('g').Get());
  KLRInteractorNode* below = b->InsertChild(Make('h').Get(), 0);
  EXPECT_EQ(Walk(root), "dgacbhef");
  // `h` has no children or siblings, so the next node is found by climbing to its parent's
  // sibling.
  EXPECT_EQ(below->NextPreorder(), b->GetNextSibling());
  // The root has no parent and so can have no sibling.
  EXPECT_EQ(root.InsertAfter(Make('x').Get()), nullptr);

  // The caller now owns the node, and `h` comes along with it.
  const KLRInteractorNode::Owned taken = b->Unlink();
  EXPECT_TRUE(root.GetLastChild()->Destroy());
  EXPECT_EQ(Walk(*taken), "h");
  std::string backwards;
  // Going back from the last child checks the other set of links, which must have been mended
  // around both removed nodes.
  for (auto* node = root.GetLastChild(); node; node = node->GetPrevSibling()) {
    backwards += As<Logger>(node->GetInteractor())->letter;
  }
  EXPECT_EQ(backwards, "ecagd");
}

TEST_F(InteractorTreeTest, RegisteredUtilityBuildsATree) {
  const auto tree = CreateLibraryObject<IKLRInteractorTreeUtility>(class_id::kInteractorTreeUtility);
  KLRInteractorNode* c = tree->InsertChild(root, Make('c').Get(), 0);
  KLRInteractorNode* a = tree->InsertBefore(*c, Make('a').Get());
  // A node may be made empty and given its interactor later.
  KLRInteractorNode* e = tree->InsertAfter(*c, nullptr);
  tree->SetInteractor(*e, Make('e').Get());
  // The link calls take over a finished node, where the insert calls make one from an interactor.
  tree->LinkBefore(*c, std::make_unique<KLRInteractorNode>(Make('b').Get()));
  tree->LinkAfter(*e, std::make_unique<KLRInteractorNode>(Make('f').Get()));
  KLRInteractorNode* d = tree->LinkChild(*c, std::make_unique<KLRInteractorNode>(Make('d').Get()), 0);

  EXPECT_EQ(Walk(root), "abcdef");
  EXPECT_EQ(tree->NextPreorder(*d), e);
  // Both sides lead to `e`: forward from `c`, the parent of `d`, and back from `f`.
  EXPECT_EQ(tree->GetNextSibling(*tree->GetParent(*d)), tree->GetPrevSibling(*tree->GetLastChild(root)));
  EXPECT_EQ(tree->GetInteractor(*tree->GetFirstChild(root)), a->GetInteractor());
}

// Without Active the whole branch is skipped. Without Process, P is silent but its children are
// still walked, even though Propagate is missing too; Propagate only holds them back when P itself
// is called. With both order flags P is called twice.
TEST_F(InteractorTreeTest, FlagsDirectTheWalk) {
  const std::pair<Flags<InteractorFlag>, const char*> cases[] = {
      {{Active, Process, Propagate, AfterChildren}, "12Pz"},
      {{Active, Process, Propagate, BeforeChildren, AfterChildren}, "P12Pz"},
      {{Active, Process, BeforeChildren}, "Pz"},
      {{Active, Process, AfterChildren}, "z"},
      {{Active, BeforeChildren, AfterChildren}, "12z"},
      {{Process, Propagate, BeforeChildren}, "z"},
  };
  for (const auto& [flags, order] : cases) {
    root.RemoveChildren();
    KLRInteractorNode* parent = root.InsertChild(Make('P', flags).Get(), 0);
    // A node without children is called once, whether its flag says before or after.
    parent->InsertChild(Make('1').Get(), 0)->InsertAfter(Make('2', {Active, Process, AfterChildren}).Get());
    parent->InsertAfter(Make('z').Get());
    EXPECT_EQ(Walk(root), order);
    // P's own flags, even a missing Active, do not matter when the walk starts there.
    EXPECT_EQ(Walk(*parent), "12") << "a walk stays below its root";
  }
}

}  // namespace
}  // namespace dioramix
