// The environment that accepts only declared names.
#include "omega/ltlenv/declenv.hh"

#include "omega/ltlast/atomic_prop.hh"

namespace omega
{
  namespace ltl
  {
    declarative_environment::declarative_environment() {}

    declarative_environment::~declarative_environment()
    {
      // The map holds one reference to each declared proposition, given back here.
      for (auto& e: props_)
        e.second->destroy();
    }

    bool declarative_environment::declare(const std::string& prop_str)
    {
      // A duplicate is refused before instance() is called, so the map never takes a second
      // reference for the same name.
      if (props_.find(prop_str) != props_.end())
        return false;
      props_[prop_str] = atomic_prop::instance(prop_str, *this);
      return true;
    }

    formula* declarative_environment::require(const std::string& prop_str)
    {
      prop_map::iterator i = props_.find(prop_str);
      if (i == props_.end())
        return nullptr;
      // Undeclared names give null; a declared one gets an extra reference for the caller while
      // the map keeps its own.
      return i->second->clone();
    }

    const std::string& declarative_environment::name()
    {
      static const std::string name("declarative environment");
      return name;
    }

    const declarative_environment::prop_map&
    declarative_environment::get_prop_map() const
    {
      return props_;
    }
  }
}
