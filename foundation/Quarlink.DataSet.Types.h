#pragma once
// Kinds shared by the in-memory side of Quarlink and by the connection factory.

// Implementation family asked of a Quarlink factory; only tpFireDAC has an implementation.
enum class TTypeComponent { tpFireDAC, tpInterBase, tpNative };

// What an accessor addresses: a field of a data set or a parameter of a query.
enum class TTypeFields { Field, Param };
