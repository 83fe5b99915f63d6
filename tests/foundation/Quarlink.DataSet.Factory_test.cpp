// Factory of in-memory tables: a new table per call, none for the families without an
// implementation.
#include "foundation/Quarlink.DataSet.Factory.h"

#include <gtest/gtest.h>

namespace {

TEST(QuarlinkDataSetFactory, OnlyTheFireDacFamilyMakesTables) {
  EXPECT_EQ(TQuarDataset::New(TTypeComponent::tpNative)->DataSet(), nullptr);
  EXPECT_EQ(TQuarDataset::New(TTypeComponent::tpInterBase)->DataSet(), nullptr);
  auto factory = TQuarDataset::New(TTypeComponent::tpFireDAC);
  auto a = factory->DataSet();
  auto b = factory->DataSet();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_FALSE(a->Active());
  EXPECT_EQ(a->DataSet().fieldCount(), 0);
}

}  // namespace
