// The minimal constraint graph of a zone and a compact word format that
// keeps only its constraints.
#ifndef TMC_DBM_MINGRAPH_HH
#define TMC_DBM_MINGRAPH_HH

#include <cstdint>

#include "dbm/constraints.hh"

// Memory for the compact writers: allocFunction(number of words, allocData)
// returns that many writable words.
struct allocator_t {
  void* allocData;
  int32_t* (*allocFunction)(uint32_t nbWords, void* allocData);
};

// Fills bits (ceil(dim^2 / 32) words; bit i*dim+j for entry (i, j)) with
// the minimal graph of a closed non-empty zone; returns its size.
uint32_t dbm_analyzeForMinDBM(const raw_t* dbm, cindex_t dim, uint32_t* bits);
// Drops the trivial lower bounds x_j >= 0 from the graph; returns the size.
uint32_t dbm_cleanBitMatrix(const raw_t* dbm, cindex_t dim, uint32_t* bits, uint32_t n);

int32_t* dbm_writeToMinDBMWithOffset(const raw_t* dbm, cindex_t dim, bool minimizeGraph,
                                     bool tryConstraints16, uint32_t offset, allocator_t allocator);
int32_t* dbm_writeAnalyzedDBM(const raw_t* dbm, cindex_t dim, uint32_t* bits, uint32_t n,
                              bool tryConstraints16, uint32_t offset, allocator_t allocator);

#endif
