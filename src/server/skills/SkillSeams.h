#pragma once
// Where skill use reaches the covenants: the default passes a relation
// change to the covenant's own changeRelationWithCause. Tests put a
// recording one in place with setSkillSeams; null restores the default.
// Main thread only.
class Covenant;
class Entity;

class SkillSeams {
  public:
    virtual ~SkillSeams() = default;

    // ---- Covenants ----
    // The covenant's own relation change.
    virtual void changeRelationWithCause(Covenant& changing, int towardCovenant, float amount, bool positive,
                                         Entity* source, int cause);
};

SkillSeams& skillSeams();
// Not owned; null restores the default.
void setSkillSeams(SkillSeams* seams);
