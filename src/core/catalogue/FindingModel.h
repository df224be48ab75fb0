#pragma once

// The record type of the findings catalogue. It carries nothing that anything
// reads and has no JSON form.
struct FindingModel final
{
};
