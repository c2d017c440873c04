/*
 * A plain value holder: each setter replaces one field and touches no other. The full name is not
 * derived from the first and last names, so whoever fills a user sets all three.
 */
#pragma once
#include <string>

namespace sdkbox {

// A Facebook user as the plugin reports it: the player or one of the player's friends.
class FBGraphUser {
public:
    // The text getters return references into this object; copy the text if it must outlive the
    // user or a later set.
    const std::string& getUserId() const { return _userId; }
    const std::string& getName() const { return _name; }
    const std::string& getFirstName() const { return _firstName; }
    const std::string& getLastName() const { return _lastName; }
    const std::string& getEmail() const { return _email; }
    const std::string& getPictureURL() const { return _pictureURL; }
    bool isAppInstalled() const { return _installed; }

    void setUserId(const std::string& id) { _userId = id; }
    void setName(const std::string& name) { _name = name; }
    void setFirstName(const std::string& name) { _firstName = name; }
    void setLastName(const std::string& name) { _lastName = name; }
    void setEmail(const std::string& email) { _email = email; }
    void setPictureURL(const std::string& url) { _pictureURL = url; }
    void setAppInstalled(bool installed) { _installed = installed; }

private:
    std::string _userId;
    std::string _name;
    std::string _firstName;
    std::string _lastName;
    std::string _email;
    std::string _pictureURL;
    // False until set, so a user nobody marked counts as not having the app.
    bool _installed = false;
};

}  // namespace sdkbox
