#pragma once
// Factory of Quarlink in-memory tables: a new table on every call.
#include "foundation/Quarlink.DataSet.FireDAC.h"
#include "foundation/Quarlink.DataSet.Types.h"

#include <memory>

class iQuarDataSetFactory {
public:
  virtual ~iQuarDataSetFactory() = default;
  // A new table for tpFireDAC; no object (nullptr) for the other families.
  virtual std::shared_ptr<iQuarDataSet> DataSet() = 0;
};

class TQuarDataset final : public iQuarDataSetFactory {
public:
  static std::shared_ptr<iQuarDataSetFactory> New(TTypeComponent aTpComponent);
  explicit TQuarDataset(TTypeComponent aTpComponent) : FTpComponent(aTpComponent) {}

  std::shared_ptr<iQuarDataSet> DataSet() override;

private:
  TTypeComponent FTpComponent;
};
