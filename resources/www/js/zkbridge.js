// The pages' side of the client bridge: actions go to the client's plug-in; the client answers
// by calling the page's functions (getConfig, getClientInfo, getSearchStockInfo, callbacks).
(function () {
  function call(action, args, options) {
    if (!window.nativeBridge) {
      document.documentElement.setAttribute('data-bridge', 'none');
      return;
    }
    window.nativeBridge.exec('VantorFrame', action, args || [], options || {});
  }
  function text(id, value) {
    var el = document.getElementById(id);
    if (el) el.textContent = value;
  }
  // The client keeps one callback name per page, so code searches go one at a time: each answer
  // goes to the handler of the search that asked.
  var searches = [];
  function query(q, handler) {
    searches.push({query: q, handler: handler});
    if (searches.length === 1) call('queryStockInfo', [q, 'zkSearchAnswered']);
  }
  window.zkSearchAnswered = function (stocks) {
    var done = searches.shift();
    if (done) done.handler(stocks);
    if (searches.length) call('queryStockInfo', [searches[0].query, 'zkSearchAnswered']);
  };
  // A link that opens the client's quote page of a security instead of being followed.
  function trendLink(code, type, label) {
    var a = document.createElement('a');
    a.href = 'zkpage://open?operation=trend&code=' + encodeURIComponent(code) +
        '&markettype=' + encodeURIComponent(type);
    a.textContent = label;
    return a;
  }
  // The securities of a search as rows of the list: name, then code, each opening its quote.
  function listStocks(list, stocks, max, empty) {
    list.textContent = '';
    stocks.slice(0, max || stocks.length).forEach(function (s) {
      var row = document.createElement('li');
      var a = trendLink(s.stock_code, s.stock_type, s.stock_name);
      var code = document.createElement('span');
      code.className = 'code';
      code.textContent = s.stock_code;
      a.appendChild(code);
      row.appendChild(a);
      list.appendChild(row);
    });
    if (!stocks.length) list.textContent = empty || '暂无数据';
  }
  window.zk = {
    call: call,
    text: text,
    query: query,
    trendLink: trendLink,
    listStocks: listStocks,
    params: function () {
      var out = {};
      location.search.replace(/^\?/, '').split('&').forEach(function (p) {
        var at = p.indexOf('=');
        if (at > 0) out[decodeURIComponent(p.slice(0, at))] = decodeURIComponent(p.slice(at + 1));
      });
      return out;
    },
    search: function (market, q) {
      query(market + ',' + q, window.zkShowStocks);
    },
    // A link's click handler that opens the client's function page instead of following it.
    forward: function (main, fn, url) {
      return function (e) {
        e.preventDefault();
        var target = {main_id: main, function_id: fn};
        if (url) target.url = url;
        call('forward', [target]);
      };
    },
    // A click handler that has the client open the address as a page of the kind `type`: 2 a
    // browser page over this one, 3 a bundle page ("localhost://...") over this one, 4 a pop-up.
    open: function (url, type) {
      return function (e) {
        e.preventDefault();
        call('openHtmlPage', [], {url: url, type: type});
      };
    },
    // The broker's campaign page of the advert setting ("type,address,title") as a link that the
    // client opens in a browser page over this one; hidden without the setting.
    browseLink: function (link, advert) {
      var address = (advert || '').split(',')[1];
      if (!address) {
        link.parentNode.style.display = 'none';
        return;
      }
      link.href = 'zkpage://open?operation=browse&url=' + address;
    },
    // The configured indexes ("type-code" entries separated by commas) as quote links in the
    // list, each named by the code search once it answers.
    showIndexes: function (list, entries) {
      list.textContent = '';
      (entries || '').split(',').forEach(function (entry) {
        var parts = entry.trim().split('-');
        if (parts.length < 2 || !parts[0].trim() || !parts[1].trim()) return;
        var row = document.createElement('li');
        var code = parts[1].trim();
        var link = trendLink(code, parts[0].trim(), code);
        row.appendChild(link);
        list.appendChild(row);
        query('0,' + code, function (stocks) {
          stocks.forEach(function (s) {
            if (s.stock_code !== code) return;
            link.textContent = s.stock_name;
            var tag = document.createElement('span');
            tag.className = 'code';
            tag.textContent = code;
            row.appendChild(tag);
          });
        });
      });
      if (!list.children.length) list.textContent = '未配置指数';
    }
  };
  window.getClientInfo = function (value) { text('client', value); };
  window.getConfig = function (config) {
    var el = document.getElementById('config');
    if (!el) return;
    el.textContent = '';
    Object.keys(config).forEach(function (k) {
      var row = document.createElement('li');
      row.textContent = k + ': ' + config[k];
      el.appendChild(row);
    });
  };
  window.zkShowStocks = window.getSearchStockInfo = function (stocks) {
    var el = document.getElementById('stocks');
    if (el) listStocks(el, stocks, 0, '无匹配证券');
  };
})();
