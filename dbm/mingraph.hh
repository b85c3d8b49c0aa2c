// The minimal constraint graph of a zone and a compact word format that
// keeps only its constraints.
#ifndef TMC_DBM_MINGRAPH_HH
#define TMC_DBM_MINGRAPH_HH

#include <cstdint>

#include "dbm/constraints.hh"

// Memory for the compact writers: allocFunction(number of words, allocData)
// returns that many writable words, never null (it throws instead, and the
// writer then throws the same).  What it returns belongs to the
// allocator's owner.
struct allocator_t
{
  void* allocData;
  int32_t* (*allocFunction)(uint32_t nbWords, void* allocData);
};

// Fills bits (ceil(dim^2 / 32) words; bit i*dim+j for entry (i, j)) with
// the minimal graph of a closed non-empty zone: for each class of clocks
// tied by zero cycles, a cycle through its members, and between the
// classes' first clocks the entries no third class implies.  Returns the
// number of bits set; O(dim^3).
uint32_t dbm_analyzeForMinDBM(const raw_t* dbm, cindex_t dim, uint32_t* bits);
// Drops the trivial lower bounds x_j >= 0 from a graph of n bits made by
// dbm_analyzeForMinDBM for the same zone; returns the new count; O(dim).
uint32_t dbm_cleanBitMatrix(const raw_t* dbm, cindex_t dim, uint32_t* bits,
                            uint32_t n);

// The compact form of a closed non-empty zone, written after `offset`
// words that are left for the caller, in memory from `allocator`, which
// is returned.  Zones of
// dimension 2 or less have a short form of one to three words.  Larger
// ones keep either every entry or, with `minimizeGraph`, only the minimal
// graph (as a bit matrix or a list of index pairs, whichever is smaller,
// or every entry when that is smaller still).  With `tryConstraints16` the
// bounds are packed two to a word when they all fit in 16 bits.  O(dim^3)
// with `minimizeGraph`, O(dim^2) otherwise; throws std::bad_alloc when
// scratch memory runs out.
int32_t* dbm_writeToMinDBMWithOffset(const raw_t* dbm, cindex_t dim,
                                     bool minimizeGraph, bool tryConstraints16,
                                     uint32_t offset, allocator_t allocator);
// The same from a graph already analysed: `bits` and `n` come from
// dbm_analyzeForMinDBM on the same zone, and the trivial lower bounds are
// cleared from `bits` here.  O(dim^2).
int32_t* dbm_writeAnalyzedDBM(const raw_t* dbm, cindex_t dim, uint32_t* bits,
                              uint32_t n, bool tryConstraints16,
                              uint32_t offset, allocator_t allocator);

#endif
