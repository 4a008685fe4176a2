#pragma once
// Bases of every serialisable class. Save writes the object's record; reading goes through
// the by-name readers of the class factory, never through a virtual.
class DS_IOF_Archive;

class DS_IOF_Item {
public:
    virtual ~DS_IOF_Item() = default;
    virtual bool Save(DS_IOF_Archive& ar) = 0;
};

// Common base of the engine classes (node trees, particle effects, motion laws, physics,
// emission geometry), read through their own family registry.
class ZQI_IOF_Item : public DS_IOF_Item {};
