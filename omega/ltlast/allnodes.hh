// Every formula node class at once.
#ifndef OMEGA_LTLAST_ALLNODES_HH
#define OMEGA_LTLAST_ALLNODES_HH

#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/binop.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlast/constant.hh"
#include "omega/ltlast/multop.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/ltlast/timed_next.hh"
#include "omega/ltlast/unop.hh"

#endif
