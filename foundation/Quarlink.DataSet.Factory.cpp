/*
 * Turns the component kind fixed at construction into a table; callers must test the pointer
 * before use.
 */
#include "foundation/Quarlink.DataSet.Factory.h"

std::shared_ptr<iQuarDataSetFactory> TQuarDataset::New(TTypeComponent aTpComponent) {
  return std::make_shared<TQuarDataset>(aTpComponent);
}

std::shared_ptr<iQuarDataSet> TQuarDataset::DataSet() {
  if (FTpComponent == TTypeComponent::tpFireDAC) return TDataSetFireDAC::New();
  return nullptr;
}
